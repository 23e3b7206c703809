export function Composer() {
  return <footer class="composer" data-testid="composer" />;
}
