import { afterEach, beforeEach, describe, expect, it } from "vitest";
import {
  SESSION_ENTRY,
  prefetchEntry,
  readEntry,
  removeEntry,
  writeEntry,
} from "./credentialStore";
import { fakeCredentialStore, installFakeHost, type FakeHost } from "./fakeHost";

let fake: FakeHost;
let store: Map<string, string>;
beforeEach(() => {
  localStorage.clear();
  fake = installFakeHost();
  store = fakeCredentialStore(fake);
});
afterEach(() => fake.uninstall());

describe("prefetchEntry", () => {
  it("gives its answer to the next read of the entry only", async () => {
    store.set(SESSION_ENTRY, "at start");
    prefetchEntry(SESSION_ENTRY);
    store.set(SESSION_ENTRY, "later");
    expect(await readEntry(SESSION_ENTRY)).toBe("at start");
    expect(await readEntry(SESSION_ENTRY)).toBe("later");
    expect(fake.callsTo("credentials_read")).toHaveLength(2);
  });

  it.each([
    ["write", () => writeEntry(SESSION_ENTRY, "written"), "written"],
    ["remove", () => removeEntry(SESSION_ENTRY), null],
  ])("is dropped by a %s of the entry made before the read", async (_, change, expected) => {
    store.set(SESSION_ENTRY, "at start");
    prefetchEntry(SESSION_ENTRY);
    await change();
    expect(await readEntry(SESSION_ENTRY)).toBe(expected);
  });

  it("passes a store failure on to the read, and moves the legacy copy only after a success", async () => {
    fake.on("credentials_read", () => {
      throw "Ошибка хранилища учётных данных: locked";
    });
    localStorage.setItem(SESSION_ENTRY, '{"token":"old"}');
    prefetchEntry(SESSION_ENTRY);
    await expect(readEntry(SESSION_ENTRY)).rejects.toBe("Ошибка хранилища учётных данных: locked");
    expect(localStorage.getItem(SESSION_ENTRY)).toBe('{"token":"old"}');
    expect(fake.callsTo("credentials_write")).toHaveLength(0);
  });

  it("leaves no unhandled failure when nobody reads the entry", async () => {
    fake.on("credentials_read", () => {
      throw "host bridge unavailable";
    });
    prefetchEntry("velk_unread_entry");
    await new Promise((settle) => setTimeout(settle, 0));
  });
});
