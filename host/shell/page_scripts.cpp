#include "host/shell/page_scripts.h"

#include "host/shell/upload_path.h"

namespace velk::shell {
namespace {

// The page sends `args` as JSON text: the webview converts large JS objects slowly and does not
// keep their key order. The host answers with JSON text too.
constexpr std::string_view kBridgeTemplate = R"js((() => {
  const secret = "@SECRET@";
  const handler = @CALL_PORT@;
  const channels = new Map();
  const closingTasks = [];
  // What the page started before a reload may still be running in the host (an upload waiting
  // for its answer, a download reporting progress on its channel): ids of this load must not
  // meet theirs. Channel ids are numbers, so they start at a random one.
  let nextChannel = 1 + (crypto.getRandomValues(new Uint32Array(1))[0] >>> 1);
  const uploadPrefix = crypto.randomUUID() + "-";
  let nextUpload = 1;
  const asText = (error) => (error instanceof Error ? error.message : String(error));
  const host = {
    invoke(name, args) {
      let argsJson;
      try {
        argsJson = args === undefined ? "{}" : JSON.stringify(args);
      } catch (error) {
        return Promise.reject(asText(error));
      }
      return handler
        .postMessage([secret, String(name), argsJson])
        .then((resultJson) => JSON.parse(resultJson), (error) => Promise.reject(asText(error)));
    },
    // The host's own file chooser (velk_choose_files) is there.
    choosesFiles: true,
    channel(onMessage) {
      const id = nextChannel++;
      channels.set(id, onMessage);
      return id;
    },
    // The file goes in pieces of 1 MiB: the first alone, which starts the upload, then several
    // at once, each read while others are on their way. A piece's request is answered once the
    // host has room for more; one of the last is answered with the upload's result.
    upload(params, body, signal) {
      const id = uploadPrefix + nextUpload++;
      const pieceBytes = 1048576;
      const piecesAtOnce = 4;
      const post = (query, piece) =>
        fetch("@UPLOAD_PATH@?" + new URLSearchParams(query).toString(), {
          method: "POST",
          headers: { "X-Velk-Secret": secret },
          body: piece,
        }).then((answer) =>
          answer.text().then((text) => {
            if (answer.status === 202 || answer.status === 410) return null;
            return answer.ok ? JSON.parse(text) : Promise.reject(text);
          }),
        );
      const cancel = () => post({ id, cancel: "1" }).catch(() => {});
      if (signal) signal.addEventListener("abort", cancel, { once: true });
      // Once the host has a piece, its buffer is let go at once (detached, which frees its
      // memory) rather than left to the collector: that kept up to 80 MiB of them alive.
      const postPiece = async (query, offset) => {
        const piece = await body.slice(offset, offset + pieceBytes).arrayBuffer();
        try {
          return await post(query, piece);
        } finally {
          if (piece.transfer) piece.transfer(0);
        }
      };
      const send = async () => {
        let result = await postPiece({ ...params, id, offset: "0" }, 0);
        let next = pieceBytes;
        const sendPieces = async () => {
          while (!result && next < body.size) {
            if (signal && signal.aborted) throw "cancelled";
            const offset = next;
            next += pieceBytes;
            const answer = await postPiece({ id, offset: String(offset) }, offset);
            if (answer) result = answer;
          }
        };
        await Promise.all(Array.from({ length: piecesAtOnce }, sendPieces));
        return result;
      };
      return send().catch((error) =>
        Promise.reject(signal && signal.aborted ? "cancelled" : asText(error)),
      );
    },
    beforeClose(task) {
      closingTasks.push(task);
    },
  };
  Object.defineProperty(host, "__deliver", {
    value(id, messageJson) {
      const onMessage = channels.get(id);
      if (onMessage) onMessage(JSON.parse(messageJson));
    },
  });
  Object.defineProperty(host, "__closing", {
    value() {
      const runs = closingTasks.map((task) => Promise.resolve().then(task));
      return Promise.allSettled(runs).then(() => null);
    },
  });
  Object.defineProperty(window, "__VELK_HOST__", { value: Object.freeze(host) });
})();
)js";

constexpr std::string_view kLinkClickScript = R"js((() => {
  const openable = ["http:", "https:", "mailto:", "tel:"];
  window.addEventListener("click", (event) => {
    if (event.defaultPrevented || event.button !== 0 || event.metaKey || event.altKey) return;
    const anchor = event.composedPath().find((node) => node instanceof HTMLAnchorElement);
    if (!anchor || !anchor.href) return;
    const target = anchor.target || document.querySelector("base")?.target;
    if (target !== "_blank" && !event.ctrlKey && !event.shiftKey) return;
    let url;
    try {
      url = new URL(anchor.href);
    } catch {
      return;
    }
    if (!openable.includes(url.protocol)) return;
    event.preventDefault();
    window.__VELK_HOST__.invoke("plugin:opener|open_url", { url: url.href }).catch(() => {});
  });
})();
)js";

void replace_all(std::string& text, std::string_view from, std::string_view to) {
  for (auto pos = text.find(from); pos != std::string::npos; pos = text.find(from, pos + to.size()))
    text.replace(pos, from.size(), to);
}

}  // namespace

std::string bridge_script(std::string_view secret, const BridgeTransport& transport) {
  std::string script(kBridgeTemplate);
  replace_all(script, "@SECRET@", secret);
  replace_all(script, "@CALL_PORT@", transport.call_port);
  replace_all(script, "@UPLOAD_PATH@", kUploadPath);
  return script;
}

std::string_view link_click_script() { return kLinkClickScript; }

std::string_view channel_delivery_body() {
  return "window.__VELK_HOST__ && window.__VELK_HOST__.__deliver(id, message);";
}

std::string_view closing_body() {
  return "return window.__VELK_HOST__ ? window.__VELK_HOST__.__closing() : null;";
}

}  // namespace velk::shell
