// Imported first by main.tsx, so the stored session is asked for before the rest of the client
// is loaded: the credential store answers while the script is evaluated and the theme applied.
import { SESSION_ENTRY, prefetchEntry } from "./credentialStore";

prefetchEntry(SESSION_ENTRY);
