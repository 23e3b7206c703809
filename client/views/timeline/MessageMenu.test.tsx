import { cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import * as state from "../../data/state";
import {
  chat,
  fakeService,
  freshStateEachTest,
  httpAnswer,
  message,
  signedInWith,
} from "../../data/testClient";
import { Timeline } from "./Timeline";

freshStateEachTest();
beforeEach(() => {
  fakeService(() => httpAnswer(200, {}));
});
afterEach(cleanup);

const entries = () => screen.getAllByRole("menuitem").map((item) => item.textContent);

describe("message menu", () => {
  it.each([
    [
      "own message in a service conversation",
      true,
      message("1", "Текст", { out: true }),
      [
        "Ответить",
        "Копировать текст",
        "Редактировать",
        "Перенести в чат / тему",
        "Просмотры и реакции",
        "Закрепить",
        "Удалить",
      ],
    ],
    [
      "someone's attachment-only message",
      true,
      message("1", ""),
      ["Ответить", "Перенести в чат / тему", "Просмотры и реакции", "Закрепить", "Удалить"],
    ],
    [
      "a note in the local placeholder",
      false,
      message("1", "Заметка", { out: true }),
      ["Ответить", "Копировать текст", "Редактировать", "Удалить"],
    ],
  ])("%s", (_name, remote, msg, expected) => {
    signedInWith(chat("c1", "Project Team", [msg], { isRemote: remote ? true : undefined }));
    render(<Timeline />);
    fireEvent.contextMenu(screen.getByTestId("message-row"), { clientX: 5000, clientY: 20 });
    expect(entries()).toEqual(expected);
    expect(state.messageMenu.value).toMatchObject({ x: window.innerWidth - 210, y: 20 });
  });

  it("reacts from the menu's first row and closes", () => {
    signedInWith(chat("c1", "Project Team", [message("1", "Текст")]));
    render(<Timeline />);
    fireEvent.contextMenu(screen.getByTestId("message-row"));
    const reactions = screen.getAllByTestId("menu-reaction");
    expect(reactions.map((r) => r.textContent)).toEqual(["👍", "❤️", "🔥", "😂", "🚀"]);
    fireEvent.click(reactions[1]);
    expect(screen.queryByTestId("message-menu")).toBeNull();
    expect(screen.getByTestId("reaction-chip").textContent).toBe("❤️ 1");
  });

  it("offers edit only on own messages in the action bar", () => {
    signedInWith(
      chat("c1", "Project Team", [message("1", "Чужое"), message("2", "Моё", { out: true })]),
    );
    render(<Timeline />);
    const [theirs, mine] = screen.getAllByTestId("message-row");
    fireEvent.mouseEnter(theirs);
    expect(screen.queryByTestId("action-edit")).toBeNull();
    fireEvent.mouseLeave(theirs);
    fireEvent.mouseEnter(mine);
    fireEvent.click(screen.getByTestId("action-edit"));
    expect(state.composerText.value).toBe("Моё");
  });
});
