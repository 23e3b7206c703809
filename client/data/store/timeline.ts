// The open conversation's timeline: its search, the message menu and what opens from a message.
import { signal } from "@preact/signals";
import type { ExternalVideo } from "../types";
import type { MessageView } from "../viewModels";
import type { MenuAt } from "./dialogs";

export const chatSearchOpen = signal(false);
export const chatSearchQuery = signal("");
export const messageMenu = signal<MenuAt<{ msg: MessageView }> | null>(null);
export const lightboxUrl = signal<string | null>(null);
export const videoPlayer = signal<{ video: ExternalVideo; title: string } | null>(null);
