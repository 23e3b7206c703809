import { describe, expect, it } from "vitest";
import { errorText } from "./errorText";
import { callOrReport, callThenClose, callThenReload } from "./actionOutcomes";

const succeeds = () => Promise.resolve();
const refused = () => Promise.reject(new Error("Нет прав"));
const unreachable = () => Promise.reject("Ошибка сети: connection refused");

function recorder() {
  const steps: string[] = [];
  return {
    steps,
    reload: async () => void steps.push("reload"),
    close: () => void steps.push("close"),
    report: (text: string) => void steps.push(`report ${text}`),
    onSuccess: () => void steps.push("success"),
  };
}

describe("failure table of the management actions", () => {
  it.each([
    ["success", succeeds],
    ["a refusal", refused],
    ["a host failure", unreachable],
  ])("menu actions reload after %s", async (_name, call) => {
    const r = recorder();
    await callThenReload(call, r.reload);
    expect(r.steps).toEqual(["reload"]);
  });

  it.each([
    ["success", succeeds, ["success", "reload"]],
    ["a refusal", refused, ["report Нет прав"]],
    ["a host failure", unreachable, ["report Ошибка сети: connection refused"]],
  ])("deletions after %s", async (_name, call, steps) => {
    const r = recorder();
    await callOrReport(call, r);
    expect(r.steps).toEqual(steps);
  });

  it.each([
    ["success", succeeds, true, ["close", "reload"]],
    ["a refusal", refused, false, []],
    ["a host failure", unreachable, false, []],
  ])("dialog actions after %s", async (_name, call, closed, steps) => {
    const r = recorder();
    expect(await callThenClose(call, r)).toBe(closed);
    expect(r.steps).toEqual(steps);
  });

  it("takes the message of errors and plain texts alike", () => {
    expect(errorText(new Error("HTTP 500"))).toBe("HTTP 500");
    expect(errorText("Ошибка сети: timeout")).toBe("Ошибка сети: timeout");
  });
});
