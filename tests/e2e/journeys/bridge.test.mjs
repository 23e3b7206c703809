import assert from "node:assert/strict";
import { eventually, journey } from "../lib/app.mjs";

journey("the bridge answers host commands with results and exact rejection texts", async (app) => {
  // 0 until the media proxy listens, then its port, the same on every later call.
  const port = await eventually(async () => (await app.invoke("get_media_proxy_port", {})).value, {
    message: "a media proxy port",
  });
  assert.ok(Number.isInteger(port) && port > 0 && port < 65536);
  assert.deepEqual(await app.invoke("get_media_proxy_port", {}), { ok: true, value: port });

  assert.deepEqual(await app.invoke("set_auth_token", { token: "  t0ken \n" }), {
    ok: true,
    value: null,
  });
  assert.deepEqual(await app.invoke("set_auth_token", {}), {
    ok: false,
    error: "invalid args `token` for command `set_auth_token`: missing field `token`",
  });
  assert.deepEqual(await app.invoke("no_such_command", {}), {
    ok: false,
    error: "command no_such_command not found",
  });
  assert.deepEqual(await app.invoke("plugin:opener|open_url", { url: "file:///etc/passwd" }), {
    ok: false,
    error: "not allowed to open a URL with the scheme `file`",
  });
});

journey("a cross-origin frame inside the app page cannot call the host", async ({ driver }) => {
  const outcome = await driver.executeAsyncScript(`const done = arguments[0];
    window.addEventListener("message", (event) => done(event.data), { once: true });
    const frame = document.createElement("iframe");
    frame.src = "data:text/html," + encodeURIComponent(\`<script>
      const handlers = window.webkit && window.webkit.messageHandlers;
      const handler = handlers && handlers.velk_bridge;
      if (!handler) parent.postMessage("no handler", "*");
      else handler.postMessage(["guess", "get_media_proxy_port", "{}"]).then(
        (value) => parent.postMessage("answered " + value, "*"),
        (error) => parent.postMessage("refused: " + error.message, "*"));
    </script>\`);
    document.body.append(frame);`);
  assert.match(outcome, /^(no handler|refused: host commands are not available to this page)$/);
});
