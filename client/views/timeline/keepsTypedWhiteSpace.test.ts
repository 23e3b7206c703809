import { describe, expect, it } from "vitest";
import { keepsTypedWhiteSpace } from "./keepsTypedWhiteSpace";

describe("keepsTypedWhiteSpace", () => {
  it.each([
    ["Привет, как дела?", false],
    ["ссылка https://ex.org/a и всё", false],
    ["неразрывный\u00a0пробел", false],
    ["", false],
    ["первая\nвторая", true],
    ["windows\r\nстрока", true],
    ["табуляция\tздесь", true],
    ["два  пробела", true],
    [" отступ", true],
    ["хвост ", true],
    ["лист\fдва", true],
  ])("%j → %s", (text, keeps) => {
    expect(keepsTypedWhiteSpace(text)).toBe(keeps);
  });
});
