import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { act, cleanup, fireEvent, render, screen, within } from "@testing-library/preact";
import { installFakeHost, httpAnswer, type FakeHost } from "../../data/fakeHost";
import type { HttpResult } from "../../data/host";
import * as state from "../../data/state";
import { App } from "../App";

let host: FakeHost;

beforeEach(() => {
  host = installFakeHost();
  host.on("credentials_write", () => null);
  // An update found by the updater settles the version check without the release file.
  host.on("plugin:updater|check", () => ({ rid: 1, currentVersion: "0.1.0", version: "0.1.0" }));
  state.sessionRestored.value = true;
  state.session.value = null;
  state.guestPreview.value = false;
  state.signInIdentifier.value = "";
  state.signInPassword.value = "";
  state.signInError.value = null;
});

afterEach(() => {
  cleanup();
  host.uninstall();
});

/** Sign-in requests only: a reload left over from an earlier case may still be talking. */
const signInCalls = () =>
  host.callsTo("velk_fetch").filter((call) => call.args.args.url.endsWith("/api/auth/login"));

const flush = () => act(() => new Promise((settle) => setTimeout(settle, 0)));

function type(identifier: string, password: string) {
  fireEvent.input(screen.getByTestId("signin-identifier"), { target: { value: identifier } });
  fireEvent.input(screen.getByTestId("signin-password"), { target: { value: password } });
}

describe("sign-in screen", () => {
  it("offers the fields with their labels, autofill kinds and the hidden password", () => {
    render(<App />);
    const ident = screen.getByLabelText("Email, никнейм или телефон");
    const password = screen.getByLabelText("Пароль");
    expect(ident.getAttribute("autocomplete")).toBe("username");
    expect(password.getAttribute("autocomplete")).toBe("current-password");
    expect(password.getAttribute("type")).toBe("password");

    fireEvent.click(screen.getByRole("button", { name: "Показать пароль" }));
    expect(password.getAttribute("type")).toBe("text");
    fireEvent.click(screen.getByRole("button", { name: "Скрыть пароль" }));
    expect(password.getAttribute("type")).toBe("password");
  });

  it.each([
    [
      "a wrong password",
      httpAnswer(401, { detail: "Invalid credentials" }),
      "Неверный логин или пароль.",
    ],
    [
      "a service message",
      httpAnswer(403, { message: "Аккаунт заблокирован" }),
      "Аккаунт заблокирован",
    ],
    ["a bare failure", httpAnswer(500, ""), "Ошибка входа (код 500). Проверьте логин и пароль."],
  ])("shows %s and keeps the fields", async (_name, answer, text) => {
    host.on("velk_fetch", () => answer);
    render(<App />);
    type("anna@example.com", "secret");
    fireEvent.submit(screen.getByTestId("signin-form"));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe(text);
    expect((screen.getByTestId("signin-password") as HTMLInputElement).value).toBe("secret");
  });

  it("is busy while signing in, then shows the main layout", async () => {
    let answer!: (result: HttpResult) => void;
    host.on("velk_fetch", () => new Promise<HttpResult>((resolve) => (answer = resolve)));
    render(<App />);
    type("anna", "secret");
    fireEvent.submit(screen.getByTestId("signin-form"));
    await flush();
    const submit = screen.getByTestId("signin-submit") as HTMLButtonElement;
    expect(submit.textContent).toBe("Вход...");
    expect(submit.disabled).toBe(true);

    fireEvent.submit(screen.getByTestId("signin-form"));
    await flush();
    expect(signInCalls()).toHaveLength(1);

    answer(httpAnswer(200, { token: "tok", user: { name: "Анна" } }));
    await flush();
    expect(screen.getByTestId("main-screen")).toBeTruthy();
  });

  it("refuses empty fields without asking the service", async () => {
    render(<App />);
    type("   ", "secret");
    fireEvent.submit(screen.getByTestId("signin-form"));
    await flush();
    expect(screen.getByRole("alert").textContent).toBe(
      "Введите логин (email, ник или телефон) и пароль.",
    );
    expect(signInCalls()).toHaveLength(0);
  });

  it("opens the guest preview with only the placeholder conversation", async () => {
    render(<App />);
    fireEvent.click(screen.getByText("Открыть предпросмотр интерфейса без входа"));
    await flush();
    const chats = within(screen.getByTestId("conversation-list"));
    expect(chats.getAllByRole("listitem").map((row) => row.textContent)).toEqual([
      expect.stringContaining("Избранное"),
    ]);
    expect(host.callsTo("velk_fetch")).toHaveLength(0);
  });
});
