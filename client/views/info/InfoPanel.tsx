/** Right-hand information panel of the open conversation. */
export function InfoPanel() {
  return <aside data-testid="info-panel" />;
}
