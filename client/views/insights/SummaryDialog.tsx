import { threadSummary } from "../../data/state";
import { DialogFrame } from "../common/DialogFrame";
import "./insights.css";

const close = () => (threadSummary.value = null);

export function SummaryDialog() {
  const summary = threadSummary.value;
  if (!summary) return null;
  return (
    <DialogFrame
      title="Сводка: что было в ветке"
      onClose={close}
      testId="summary-dialog"
      scroll="80"
    >
      <div class="summary-counts" data-testid="summary-counts">
        Сообщений: <b>{summary.totalMessages}</b> • Участников: <b>{summary.authorsCount}</b> •
        Вложений: <b>{summary.mediaCount}</b>
      </div>
      {summary.topAuthors.length > 0 && (
        <section>
          <h3 class="summary-heading">Активные участники</h3>
          <div class="summary-text" data-testid="summary-authors">
            {summary.topAuthors.join(", ")}
          </div>
        </section>
      )}
      {summary.highlights.length > 0 && (
        <section class="summary-section">
          <h3 class="summary-heading">Главные сообщения и вопросы</h3>
          {summary.highlights.map((h, index) => (
            <div key={index} class="card summary-highlight" data-testid="summary-highlight">
              <b>{h.sender}:</b> {h.text}
            </div>
          ))}
        </section>
      )}
      {summary.links.length > 0 && (
        <section class="summary-section">
          <h3 class="summary-heading">Ссылки из переписки</h3>
          {summary.links.map((link) => (
            <a
              key={link}
              class="summary-link"
              href={link}
              target="_blank"
              rel="noopener noreferrer"
              data-testid="summary-link"
            >
              {link}
            </a>
          ))}
        </section>
      )}
    </DialogFrame>
  );
}
