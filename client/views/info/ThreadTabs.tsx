// The media, files and links of the thread on screen.
import { AttachmentView } from "../timeline/AttachmentView";
import { openThreadMessages } from "../insights/openThread";
import { collectLinks } from "../insights/summarizeThread";
import { splitAttachments } from "./panelRules";

function Empty({ text }: { text: string }) {
  return <div class="info-empty">{text}</div>;
}

export function MediaTab() {
  const { media } = splitAttachments(openThreadMessages());
  if (media.length === 0) return <Empty text="В этой ветке пока нет фото и видео" />;
  return (
    <>
      {media.map((a) => (
        <div key={a.id} data-testid="info-media-item">
          <AttachmentView attachment={a} />
        </div>
      ))}
    </>
  );
}

export function FilesTab() {
  const { files } = splitAttachments(openThreadMessages());
  if (files.length === 0) return <Empty text="Документов пока нет" />;
  return (
    <>
      {files.map((a) => (
        <div key={a.id} data-testid="info-file-item">
          <AttachmentView attachment={a} />
        </div>
      ))}
    </>
  );
}

export function LinksTab() {
  const links = collectLinks(openThreadMessages().map((m) => m.text));
  if (links.length === 0) return <Empty text="Ссылок пока нет" />;
  return (
    <>
      {links.map((link) => (
        <div key={link} class="card info-link-card" data-testid="info-link">
          <a class="info-link" href={link} target="_blank" rel="noopener noreferrer">
            {link}
          </a>
        </div>
      ))}
    </>
  );
}
