// Must stay the first import: it starts reading the stored session.
import "./data/sessionPrefetch";
import { render } from "preact";
import { afterNextFrame } from "./data/afterNextFrame";
import { startDesktopAttention } from "./data/notifications";
import { startClient } from "./data/sessionFlow";
import { narrowFontsToInstalled } from "./theme/installedFonts";
import { initTheme } from "./theme/theme";
import { App } from "./views/App";
import { installFileDrop } from "./views/composer/fileDrop";
import { installFilePaste } from "./views/composer/filePaste";
import "./theme/index.css";

initTheme();
const confirmInstalledFonts = narrowFontsToInstalled();
installFileDrop();
installFilePaste();
startDesktopAttention();
render(<App />, document.getElementById("app")!);
// The first screen (sign-in or main layout) is drawn once the client has started. The font trial
// waits until the work that follows that frame (its painting, the kept messages, the reload) is
// done: it only catches a font installed or removed since the last start.
const FONT_TRIAL_DELAY_MS = 3000;
void startClient().finally(() =>
  afterNextFrame(() => setTimeout(confirmInstalledFonts, FONT_TRIAL_DELAY_MS)),
);
