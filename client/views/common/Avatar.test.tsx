import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen } from "@testing-library/preact";
import { installHost } from "../../data/host";
import { resetMediaCaches } from "../../data/media";
import { Avatar } from "./Avatar";

/** A host whose proxy-port answers are released by the test, one by one. */
function deferredPortHost() {
  const pending: Array<(port: number) => void> = [];
  installHost({
    invoke: (name) =>
      name === "get_media_proxy_port"
        ? new Promise((resolve) => pending.push(resolve))
        : Promise.reject(`command ${name} not found`),
    channel: () => 0,
  });
  return {
    async answer(index: number, port: number) {
      await act(async () => {
        pending[index](port);
        await new Promise((settle) => setTimeout(settle, 0));
      });
    },
  };
}

const person = (avatarUrl: string | null) => ({
  title: "Анна Смирнова",
  initials: "АС",
  color: "#16a34a",
  avatarUrl,
  online: true,
});

const image = () => document.querySelector("img");

beforeEach(resetMediaCaches);
afterEach(() => {
  cleanup();
  installHost(null);
});

describe("Avatar", () => {
  it("shows initials until the picture resolves, then the proxied picture, and initials again on a load error", async () => {
    const host = deferredPortHost();
    render(<Avatar conversation={person("/media/a.png")} showOnline />);
    expect(screen.getByText("АС")).toBeTruthy();
    expect(screen.getByTestId("online-dot")).toBeTruthy();

    await host.answer(0, 4100);
    expect(image()?.getAttribute("src")).toBe(
      "http://127.0.0.1:4100/media?url=" + encodeURIComponent("http://127.0.0.1:8787/media/a.png"),
    );

    fireEvent.error(image()!);
    expect(image()).toBeNull();
    expect(screen.getByText("АС")).toBeTruthy();
  });

  it("drops a result that arrives after the address changed or the view went", async () => {
    const host = deferredPortHost();
    const view = render(<Avatar conversation={person("https://x.test/old.png")} />);
    view.rerender(<Avatar conversation={person("https://x.test/new.png")} />);
    await host.answer(0, 4100);
    expect(image()).toBeNull();

    await host.answer(1, 4100);
    expect(image()?.getAttribute("src")).toContain(encodeURIComponent("https://x.test/new.png"));

    view.rerender(<Avatar conversation={person("https://x.test/third.png")} />);
    view.unmount();
    await act(() => new Promise((settle) => setTimeout(settle, 0)));
    expect(image()).toBeNull();
  });
});
