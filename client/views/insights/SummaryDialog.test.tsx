import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, describe, expect, it } from "vitest";
import { chatSearchQuery, threadSummary } from "../../data/state";
import { chat, freshStateEachTest, message, signedInWith } from "../manage/testSupport";
import { openThreadSummary } from "./openThread";
import { SummaryDialog } from "./SummaryDialog";

freshStateEachTest();
afterEach(cleanup);

describe("summary dialog", () => {
  it("shows zeros and no sections for an empty thread, and closes from the backdrop", () => {
    signedInWith(chat("d1", "Анна", "direct"));
    openThreadSummary();
    render(<SummaryDialog />);
    expect(screen.getByTestId("summary-counts").textContent).toBe(
      "Сообщений: 0 • Участников: 0 • Вложений: 0",
    );
    expect(screen.queryByText("Активные участники")).toBeNull();
    expect(screen.queryByText("Главные сообщения и вопросы")).toBeNull();
    expect(screen.queryByText("Ссылки из переписки")).toBeNull();
    fireEvent.click(screen.getByTestId("summary-dialog-backdrop"));
    expect(threadSummary.value).toBeNull();
  });

  it("summarises only the messages the search lets through, once", () => {
    signedInWith(
      chat("g1", "Project Team", "group", {
        messages: [
          message("m1", "Когда релиз? Напишите, пожалуйста, срок", { sender: "Анна" }),
          message("m2", "релиз в пятницу https://velk.test/plan", { sender: "Борис" }),
          message("m3", "обед", { sender: "Вика" }),
        ],
      }),
    );
    chatSearchQuery.value = "релиз";
    openThreadSummary();
    chatSearchQuery.value = "";
    render(<SummaryDialog />);
    expect(screen.getByTestId("summary-counts").textContent).toBe(
      "Сообщений: 2 • Участников: 2 • Вложений: 0",
    );
    expect(screen.getByTestId("summary-authors").textContent).toBe("Анна (1), Борис (1)");
    expect(screen.getByTestId("summary-highlight").textContent).toBe(
      "Анна: Когда релиз? Напишите, пожалуйста, срок",
    );
    expect(screen.getByTestId("summary-link").getAttribute("href")).toBe("https://velk.test/plan");
  });
});
