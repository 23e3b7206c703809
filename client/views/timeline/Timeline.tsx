export function Timeline() {
  return <section class="timeline" data-testid="timeline" />;
}
