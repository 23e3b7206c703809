import { Bell, BellOff, LogOut, Pencil, Plus, Trash2, X } from "lucide-preact";
import type { LucideIcon } from "../common/IconButton";
import type { MenuIcon } from "./menuEntries";

export const MENU_ICONS: Record<MenuIcon, LucideIcon> = {
  bell: Bell,
  bellOff: BellOff,
  plus: Plus,
  x: X,
  trash: Trash2,
  logOut: LogOut,
  pencil: Pencil,
};
