import { describe, expect, it } from "vitest";
import { downloadNoticeText, type Download } from "./downloads";

const saving = (received: number, total: number | null): Download => ({
  id: 1,
  filename: "отчёт.pdf",
  state: "saving",
  received,
  total,
  savedName: "",
  error: "",
});

describe("downloadNoticeText", () => {
  it("shows progress as a share when the size is known, else as what has arrived", () => {
    const cases: [Download, string][] = [
      [saving(0, null), "Сохранение отчёт.pdf… 0 КБ"],
      [saving(0, 0), "Сохранение отчёт.pdf… 0 КБ"],
      [saving(1536, null), "Сохранение отчёт.pdf… 2 КБ"],
      [saving(5 * 1024 * 1024 + 300_000, null), "Сохранение отчёт.pdf… 5,3 МБ"],
      [saving(0, 1000), "Сохранение отчёт.pdf… 0 %"],
      [saving(999, 1000), "Сохранение отчёт.pdf… 99 %"],
      [saving(1000, 1000), "Сохранение отчёт.pdf… 100 %"],
      [saving(2000, 1000), "Сохранение отчёт.pdf… 100 %"],
      [{ ...saving(9, 9), state: "saved", savedName: "отчёт (1).pdf" }, "Сохранено: отчёт (1).pdf"],
      [
        { ...saving(0, null), state: "failed", error: "Не удалось сохранить файл: диск полон" },
        "Не удалось сохранить файл: диск полон",
      ],
    ];
    for (const [download, text] of cases) expect(downloadNoticeText(download)).toBe(text);
  });
});
