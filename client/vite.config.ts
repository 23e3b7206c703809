import { defineConfig } from "vitest/config";
import preact from "@preact/preset-vite";
import { inlineEntry } from "./build-tools/inlineEntry";

export default defineConfig({
  plugins: [preact(), inlineEntry()],
  base: "/",
  build: {
    outDir: process.env.VELK_CLIENT_OUT_DIR ?? "dist",
    emptyOutDir: true,
    assetsInlineLimit: 0,
    // One script and one style sheet, both written into index.html (build-tools/inlineEntry.ts).
    cssCodeSplit: false,
    rollupOptions: { output: { codeSplitting: false } },
  },
  test: {
    environment: "happy-dom",
    include: ["**/*.test.ts", "**/*.test.tsx"],
    exclude: ["node_modules/**", "dist/**"],
  },
});
