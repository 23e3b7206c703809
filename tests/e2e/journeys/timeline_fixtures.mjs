// Fixtures for the timeline and composer journeys: users and a group on the stand-in service
// (through its admin API), a REST client for what the service stored, and media files made on
// the spot (PNG pictures, an uncompressed AVI clip, a small PDF).
import assert from "node:assert/strict";
import { mkdir, writeFile } from "node:fs/promises";
import path from "node:path";
import { deflateSync } from "node:zlib";
import { By, eventually, run, signIn, until } from "../lib/app.mjs";

export const adminToken = run.adminToken;
export const PASSWORD = "e2e-pass-1";

/** A journey's options: skipped where the stand-in service or its admin API is missing. */
export const needsService = {
  skip:
    run.serviceOrigin && run.adminToken
      ? false
      : "needs the stand-in service with its admin API",
};

export async function call(method, url, { token, admin, body } = {}) {
  const headers = { "Content-Type": "application/json" };
  if (token) headers.Authorization = `Bearer ${token}`;
  if (admin) headers["X-Admin-Token"] = adminToken;
  const answer = await fetch(run.serviceOrigin + url, {
    method,
    headers,
    body: body === undefined ? undefined : JSON.stringify(body),
  });
  const text = await answer.text();
  if (!answer.ok) throw new Error(`${method} ${url}: ${answer.status} ${text}`);
  return text ? JSON.parse(text) : {};
}

export const admin = (method, url, body) =>
  call(method, url, { admin: true, body });

/** Signs a fixture user in over REST; their token. */
export async function tokenOf(nickname) {
  const login = await call("POST", "/api/auth/login", {
    body: { email: nickname, password: PASSWORD },
  });
  return login.token;
}

/** Two fresh users in a fresh group; `me` signs in through the window, `peer` talks over REST. */
export async function groupOfTwo() {
  const stamp = `${Date.now().toString(36)}${Math.floor(Math.random() * 1e4)}`;
  const me = `f${stamp}a`;
  const peer = `f${stamp}b`;
  await admin("POST", "/admin/users", {
    nickname: me,
    password: PASSWORD,
    name: "Вика",
  });
  await admin("POST", "/admin/users", {
    nickname: peer,
    password: PASSWORD,
    name: "Борис",
  });
  const title = `Лента ${stamp}`;
  const { id } = await admin("POST", "/admin/conversations", {
    kind: "group",
    members: [me, peer],
    title,
  });
  return {
    me,
    peer,
    peerToken: await tokenOf(peer),
    conversationId: String(id),
    title,
  };
}

/** The conversation's messages as the peer sees them. */
export async function peerMessages(group) {
  const answer = await call(
    "GET",
    `/v2/comm/v1/conversations/${encodeURIComponent(group.conversationId)}/messages?limit=100`,
    { token: group.peerToken },
  );
  return Array.isArray(answer)
    ? answer
    : (answer.messages ?? answer.items ?? []);
}

/** Opens the group from the conversation list once the list shows it, and waits for its load. */
export async function openGroupFromList(app, group) {
  const row = By.css(`[data-testid="chat-row-${group.conversationId}"]`);
  await app.driver.wait(until.elementLocated(row), 20_000).click();
  // The group's topics come with its messages: once a tab shows, the group is loaded.
  await app.driver.wait(
    until.elementLocated(By.css('[data-testid="topic-tab"]')),
    15_000,
  );
}

/** Signs `group.me` in through the window and opens the group. */
export async function signInAndOpen(app, group) {
  await signIn(app, { ident: group.me, password: PASSWORD });
  await openGroupFromList(app, group);
}

/** The peer's first message with a file, once the service has stored one. */
export function firstMessageWithFile(group, message) {
  return eventually(
    async () =>
      (await peerMessages(group)).find((m) => (m.attachments ?? []).length > 0),
    { timeout: 30_000, message },
  );
}

/** Fails unless the service hands the peer the file `attachment` with exactly `content`. */
export async function assertStoredWhole(group, attachment, content) {
  const answer = await fetch(
    `${run.serviceOrigin}/v2/comm/v1/attachments/${attachment.id}`,
    { headers: { Authorization: `Bearer ${group.peerToken}` } },
  );
  assert.ok(
    Buffer.from(await answer.arrayBuffer()).equals(content),
    "the bytes arrived whole",
  );
}

/** Fails if the page's markup anywhere holds `text` (a local path the page must not learn). */
export async function assertPageNeverShows(driver, text) {
  const pageText = await driver.executeScript(
    "return document.documentElement.outerHTML",
  );
  assert.ok(!pageText.includes(text), "the page never shows the path");
}

export function postAsPeer(group, body) {
  return admin(
    "POST",
    `/admin/conversations/${group.conversationId}/messages`,
    {
      sender: group.peer,
      body,
    },
  );
}

// Media files.

export async function mediaFolder() {
  const dir = path.join(run.dir, "timeline-media");
  await mkdir(dir, { recursive: true });
  return dir;
}

export async function writeMedia(dir, name, bytes) {
  const file = path.join(dir, name);
  await writeFile(file, bytes);
  return file;
}

const CRC_TABLE = Array.from({ length: 256 }, (_, n) => {
  let c = n;
  for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
  return c >>> 0;
});

function crc32(bytes) {
  let c = 0xffffffff;
  for (const b of bytes) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

const u32be = (n) => {
  const b = Buffer.alloc(4);
  b.writeUInt32BE(n);
  return b;
};
const u32 = (n) => {
  const b = Buffer.alloc(4);
  b.writeUInt32LE(n);
  return b;
};
const u16 = (n) => {
  const b = Buffer.alloc(2);
  b.writeUInt16LE(n);
  return b;
};

/** A PNG picture of one colour, [r, g, b]. */
export function png(width, height, [r, g, b]) {
  const row = Buffer.concat([Buffer.from([0]), Buffer.alloc(width * 3)]);
  for (let x = 0; x < width; x++) row.set([r, g, b], 1 + x * 3);
  const chunk = (type, data) => {
    const body = Buffer.concat([Buffer.from(type), data]);
    return Buffer.concat([u32be(data.length), body, u32be(crc32(body))]);
  };
  const header = Buffer.concat([
    u32be(width),
    u32be(height),
    Buffer.from([8, 2, 0, 0, 0]),
  ]);
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    chunk("IHDR", header),
    chunk("IDAT", deflateSync(Buffer.concat(Array(height).fill(row)))),
    chunk("IEND", Buffer.alloc(0)),
  ]);
}

/** An uncompressed RGB AVI clip: `seconds` at 10 frames per second, every frame different. */
export function aviClip(width, height, seconds) {
  const fps = 10;
  const frames = seconds * fps;
  const rowBytes = Math.ceil((width * 3) / 4) * 4;
  const frameSize = rowBytes * height;
  const chunk = (id, data) =>
    Buffer.concat([Buffer.from(id), u32(data.length), data]);
  const list = (type, parts) => {
    const body = Buffer.concat([Buffer.from(type), ...parts]);
    return Buffer.concat([Buffer.from("LIST"), u32(body.length), body]);
  };
  const avih = chunk(
    "avih",
    Buffer.concat([
      u32(1e6 / fps),
      u32(frameSize * fps),
      u32(0),
      u32(0x10),
      u32(frames),
      u32(0),
      u32(1),
      u32(frameSize),
      u32(width),
      u32(height),
      Buffer.alloc(16),
    ]),
  );
  const strh = chunk(
    "strh",
    Buffer.concat([
      Buffer.from("vidsDIB "),
      u32(0),
      u16(0),
      u16(0),
      u32(0),
      u32(1),
      u32(fps),
      u32(0),
      u32(frames),
      u32(frameSize),
      u32(0xffffffff),
      u32(0),
      u16(0),
      u16(0),
      u16(width),
      u16(height),
    ]),
  );
  const strf = chunk(
    "strf",
    Buffer.concat([
      u32(40),
      u32(width),
      u32(height),
      u16(1),
      u16(24),
      u32(0),
      u32(frameSize),
      Buffer.alloc(16),
    ]),
  );
  const movie = [];
  const index = [];
  let offset = 4;
  for (let f = 0; f < frames; f++) {
    const data = Buffer.alloc(frameSize, (f * 6) & 255);
    const frame = chunk("00db", data);
    index.push(
      Buffer.concat([
        Buffer.from("00db"),
        u32(0x10),
        u32(offset),
        u32(frameSize),
      ]),
    );
    offset += frame.length;
    movie.push(frame);
  }
  const body = Buffer.concat([
    Buffer.from("AVI "),
    list("hdrl", [avih, list("strl", [strh, strf])]),
    list("movi", movie),
    chunk("idx1", Buffer.concat(index)),
  ]);
  return Buffer.concat([Buffer.from("RIFF"), u32(body.length), body]);
}

/** A one-page PDF with a line of text. */
export function pdf(line) {
  const objects = [
    "<< /Type /Catalog /Pages 2 0 R >>",
    "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
    "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 144] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
    `<< /Length ${line.length + 30} >>\nstream\nBT /F1 18 Tf 20 70 Td (${line}) Tj ET\nendstream`,
    "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
  ];
  let text = "%PDF-1.4\n";
  const offsets = [];
  objects.forEach((body, i) => {
    offsets.push(text.length);
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n`;
  for (const o of offsets) text += `${String(o).padStart(10, "0")} 00000 n \n`;
  text += `trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
  return Buffer.from(text);
}
