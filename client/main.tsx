// Must stay the first import: it starts reading the stored session.
import "./data/sessionPrefetch";
import { render } from "preact";
import { startDesktopAttention } from "./data/notifications";
import { startClient } from "./data/sessionFlow";
import { narrowFontsToInstalled } from "./theme/installedFonts";
import { initTheme } from "./theme/theme";
import { App } from "./views/App";
import { installFileDrop } from "./views/composer/fileDrop";
import "./theme/index.css";

initTheme();
// In a task of its own, so the host answers the reads sessionPrefetch sent meanwhile; the first
// layout, which waits for those answers, still finds the narrowed list.
setTimeout(narrowFontsToInstalled, 0);
installFileDrop();
startDesktopAttention();
render(<App />, document.getElementById("app")!);
void startClient();
