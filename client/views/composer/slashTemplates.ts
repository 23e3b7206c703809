import type { QuickTemplate } from "../../data/types";

/** Templates offered while the text starts with "/"; null when the list is not shown. */
export function matchingTemplates(
  text: string,
  templates: readonly QuickTemplate[],
): QuickTemplate[] | null {
  if (!text.startsWith("/")) return null;
  const typed = text.toLowerCase();
  // Stored templates are read as they are, so an entry may lack a text command.
  return templates.filter((t) => typeof t?.cmd === "string" && t.cmd.startsWith(typed));
}
