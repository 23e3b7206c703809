/**
 * Writes the client's script and style sheet into index.html. The app scheme answers on the host's
 * main thread, which is still busy starting when the page asks: each further request the page
 * waits for before its script can run is one more turn of that loop.
 */
import type { Plugin } from "vite";

/** `code` safe inside an HTML element whose text ends at `</tag`. */
function escapedFor(tag: string, code: string): string {
  return code.replace(new RegExp(`</${tag}`, "gi"), `<\\/${tag}`);
}

export function inlineEntry(): Plugin {
  return {
    name: "velk-inline-entry",
    apply: "build",
    enforce: "post",
    generateBundle(_options, bundle) {
      const page = bundle["index.html"];
      if (!page || page.type !== "asset") return;
      let html = String(page.source);
      for (const [fileName, file] of Object.entries(bundle)) {
        const src = `/${fileName}`;
        if (file.type === "chunk" && file.isEntry) {
          const tag = new RegExp(`<script type="module" crossorigin src="${src}"></script>`);
          const code = escapedFor("script", file.code);
          html = html.replace(tag, () => `<script type="module">${code}</script>`);
        } else if (file.type === "asset" && fileName.endsWith(".css")) {
          const tag = new RegExp(`<link rel="stylesheet" crossorigin href="${src}">`);
          const css = escapedFor("style", String(file.source));
          html = html.replace(tag, () => `<style>${css}</style>`);
        } else {
          continue;
        }
        if (html.includes(src)) throw new Error(`index.html still names ${src}`);
        delete bundle[fileName];
      }
      page.source = html;
    },
  };
}
