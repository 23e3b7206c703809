// Long conversations for the render benchmarks: the program holds only what it got live, so each
// conversation gets its messages while the program is signed in and its loads are refused.
import { admin, css, listedMessages, seedMessages } from "./render_common.mjs";

/** A fresh group of demo and alice on the stand-in; its id. */
export async function createGroup(title) {
  const { id } = await admin("POST", "/admin/conversations", {
    kind: "group",
    members: ["demo", "alice"],
    title,
  });
  return id;
}

/**
 * Sends each conversation of `counts` (id to count) its messages live, while a third one is open,
 * and waits until the program holds them. Every load of the conversations is refused from the
 * start, so that the program keeps what it holds. Answers the third conversation's id.
 */
export async function deliverLive(app, counts) {
  const { driver } = app;
  for (const id of counts.keys()) {
    await admin("POST", "/admin/faults", {
      path: `/v2/comm/v1/conversations/${id}/messages`,
      status: 503,
      count: 1_000_000,
    });
  }
  const third = await driver.executeScript(
    `return [...document.querySelectorAll('[role=listitem][data-testid^="chat-row-"]')]
       .map((row) => row.dataset.rowKey).find((id) => !arguments[0].includes(id))`,
    [...counts.keys()],
  );
  await driver.findElement(css(`chat-row-${third}`)).click();
  for (const [id, count] of counts) await seedMessages(id, count);
  for (const [id, count] of counts) {
    await driver.findElement(css(`chat-row-${id}`)).click();
    await driver.wait(
      async () => (await driver.executeScript(`return ${listedMessages}`)) === count,
      300_000,
      `${count} messages in conversation ${id}`,
    );
  }
  return third;
}
