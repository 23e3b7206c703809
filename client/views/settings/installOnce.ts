// The update install runs once at a time: a second click while it runs starts nothing, so two
// downloads and two installer hand-overs can never overlap. Nothing is shown either way.
let running: Promise<void> | null = null;

export function installOnce(install: () => Promise<void>): Promise<void> {
  running ??= install()
    .catch(() => undefined)
    .finally(() => {
      running = null;
    });
  return running;
}
