/** Quick templates whose command starts with what was typed; a choice replaces the whole text. */
import { composerText } from "../../data/state";
import type { QuickTemplate } from "../../data/types";

export function SlashList({ templates }: { templates: QuickTemplate[] }) {
  return (
    <div class="slash-list" data-testid="slash-list">
      {templates.map((template, i) => (
        <button
          type="button"
          key={i}
          class="slash-list__entry"
          data-testid="slash-entry"
          onClick={() => (composerText.value = String(template.text ?? ""))}
        >
          <span class="slash-list__head">
            {template.cmd} — {String(template.title ?? "")}
          </span>
          <span class="slash-list__text">{String(template.text ?? "")}</span>
        </button>
      ))}
    </div>
  );
}
