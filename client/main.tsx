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
narrowFontsToInstalled();
installFileDrop();
startDesktopAttention();
render(<App />, document.getElementById("app")!);
void startClient();
