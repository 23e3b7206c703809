/** Writes a text to the system clipboard; a refusal is ignored. */
export function copyToClipboard(text: string): void {
  Promise.resolve()
    .then(() => navigator.clipboard.writeText(text))
    .catch(() => undefined);
}
