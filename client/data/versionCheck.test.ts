import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import { installFakeHost, type FakeHost } from "./fakeHost";
import { startTestService, type TestService } from "./testService";
import { checkClientVersion } from "./versionCheck";

let service: TestService;
let fake: FakeHost;
beforeAll(async () => {
  service = await startTestService();
});
afterAll(() => service.stop());
beforeEach(() => {
  service.releaseRequests = 0;
  fake = installFakeHost();
});
afterEach(() => fake.uninstall());

const noUpdate = () => fake.on("plugin:updater|check", () => null);

describe("checkClientVersion", () => {
  it("takes the updater's release, offers to install it, and reads no release file", async () => {
    fake
      .on("plugin:updater|check", () => ({ rid: 4, currentVersion: "0.1.0", version: "0.2.0" }))
      .on("plugin:updater|download_and_install", () => null);
    const info = await checkClientVersion(service.origin + "/");
    expect(info).toMatchObject({
      clientVersion: "0.1.0",
      latestClientVersion: "0.2.0",
      hasClientUpdate: true,
      source: "host-updater",
    });
    expect(info.checkedAt).toMatch(/\d\d.\d\d/);
    expect(service.releaseRequests).toBe(0);
    await info.installUpdate!();
    const [install] = fake.callsTo("plugin:updater|download_and_install");
    expect(install.args).toEqual({ onEvent: expect.any(Number), rid: 4 });
  });

  it("offers no install action to a package-managed copy", async () => {
    fake.on("plugin:updater|check", () => ({
      rid: 4,
      currentVersion: "0.1.0",
      version: "0.2.0",
      packageManaged: true,
    }));
    expect(await checkClientVersion(service.origin)).toMatchObject({
      latestClientVersion: "0.2.0",
      hasClientUpdate: true,
      installUpdate: null,
      packageManaged: true,
      source: "host-updater",
    });
    expect(service.releaseRequests).toBe(0);
  });

  it.each([
    ["the same version", { version: "0.1.0" }, "0.1.0", false, null],
    [
      "an older version (texts differ)",
      { version: "0.0.9", desktopUrl: "https://d/x.exe" },
      "0.0.9",
      true,
      "https://d/x.exe",
    ],
    [
      "no version",
      { androidApkUrl: "https://d/a.apk", desktopUrl: "https://d/x.exe" },
      "0.1.0",
      false,
      "https://d/a.apk",
    ],
  ])(
    "reads the release file with %s when the updater has nothing",
    async (_, file, latest, hasUpdate, url) => {
      noUpdate();
      service.release = { status: 200, body: JSON.stringify(file) };
      expect(await checkClientVersion(service.origin)).toEqual({
        clientVersion: "0.1.0",
        latestClientVersion: latest,
        hasClientUpdate: hasUpdate,
        installUpdate: null,
        packageManaged: false,
        downloadUrl: url ?? service.origin + "/download",
        checkedAt: expect.any(String),
        source: "server",
      });
    },
  );

  it.each([
    ["a 404", { status: 404, body: "" }],
    ["a body that is not JSON", { status: 200, body: "<html>" }],
    ["an answer later than the limit", { status: 200, body: '{"version":"9.9.9"}', delayMs: 500 }],
  ])("falls back to its own version on %s, also when the updater fails", async (_, release) => {
    fake.on("plugin:updater|check", () => {
      throw "Could not fetch a valid release JSON from the remote";
    });
    service.release = release;
    const info = await checkClientVersion(service.origin, 200);
    expect(info).toMatchObject({
      latestClientVersion: "0.1.0",
      hasClientUpdate: false,
      installUpdate: null,
      downloadUrl: service.origin + "/download",
      source: "local-fallback",
    });
  });

  it("goes on without an updater that never answers", async () => {
    fake.on("plugin:updater|check", () => new Promise(() => {}));
    service.release = { status: 200, body: '{"version":"0.2.0"}' };
    const info = await checkClientVersion(service.origin, 1000, 50);
    expect(info).toMatchObject({ latestClientVersion: "0.2.0", source: "server" });
  });
});
