/** Runs `task` once the next frame has been drawn, so it never holds that frame back. */
export function afterNextFrame(task: () => void): void {
  if (typeof requestAnimationFrame !== "function") return void setTimeout(task, 0);
  requestAnimationFrame(() => setTimeout(task, 0));
}
