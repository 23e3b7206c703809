import { describe, expect, it } from "vitest";
import type { Rollup } from "vite";
import { inlineEntry } from "./inlineEntry";

const PAGE = `<head>
<script type="module" crossorigin src="/assets/index-a1.js"></script>
<link rel="stylesheet" crossorigin href="/assets/style-b2.css">
</head>`;

function bundleOf(files: Record<string, unknown>): Rollup.OutputBundle {
  return files as unknown as Rollup.OutputBundle;
}

function built(page: string, code: string, css: string) {
  const bundle = bundleOf({
    "index.html": { type: "asset", fileName: "index.html", source: page },
    "assets/index-a1.js": { type: "chunk", fileName: "assets/index-a1.js", isEntry: true, code },
    "assets/style-b2.css": { type: "asset", fileName: "assets/style-b2.css", source: css },
    "logo.svg": { type: "asset", fileName: "logo.svg", source: "<svg/>" },
  });
  const plugin = inlineEntry();
  const generate = plugin.generateBundle as (options: unknown, bundle: Rollup.OutputBundle) => void;
  generate.call({}, {}, bundle);
  const html = bundle["index.html"];
  return { files: Object.keys(bundle), html: html.type === "asset" ? String(html.source) : "" };
}

describe("inlineEntry", () => {
  it("writes the script and the style sheet into the page and drops their files", () => {
    const { files, html } = built(PAGE, "run();", "body{color:red}");
    expect(files).toEqual(["index.html", "logo.svg"]);
    expect(html).toContain(`<script type="module">run();</script>`);
    expect(html).toContain("<style>body{color:red}</style>");
  });

  it.each([
    ["script", `const s = "</script><b>";`, `const s = "<\\/script><b>";`],
    ["style", `a::after{content:"</style>"}`, `a::after{content:"<\\/style>"}`],
  ])("keeps a closing %s tag in the text from ending the element", (tag, text, written) => {
    const { html } = built(
      PAGE,
      tag === "script" ? text : "run();",
      tag === "style" ? text : "body{}",
    );
    expect(html).toContain(written);
  });

  it("keeps $ patterns of the code as they are", () => {
    const { html } = built(PAGE, "const a = '$&$1';", "body{}");
    expect(html).toContain("const a = '$&$1';");
  });

  it("fails the build when the page names its script in a form it does not know", () => {
    const page = PAGE.replace('type="module" crossorigin', 'crossorigin type="module"');
    expect(() => built(page, "run();", "body{}")).toThrow("/assets/index-a1.js");
  });
});
