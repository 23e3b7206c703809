// Imported first by main.tsx, so the stored session and the kept conversations are asked for
// before the rest of the client is loaded: the host answers while the script is evaluated and
// the theme applied.
import { SESSION_ENTRY, prefetchEntry } from "./credentialStore";
import { prefetchCachedStart } from "./cacheStartRead";

prefetchEntry(SESSION_ENTRY);
prefetchCachedStart();
