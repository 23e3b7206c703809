/**
 * One message as a bubble: sender, reply quote, attachments, formatted text, outside video
 * cards, footer with views, time and ticks, and the reaction chips.
 * Props: `message` (message view).
 */
import { CheckCheck, Eye } from "lucide-preact";
import type { MessageView } from "../../data/views";
import { AttachmentsBlock } from "./AttachmentsBlock";
import { findExternalVideos } from "./findExternalVideos";
import { FormattedText } from "./FormattedText";
import { openMessageDetails, reactToMessage } from "./messageActions";
import { VideoCard } from "./VideoCard";

export function MessageBubble({ message }: { message: MessageView }) {
  const own = message.out;
  return (
    <div
      class={own ? "bubble bubble--out text-selectable" : "bubble bubble--in text-selectable"}
      data-testid="message-bubble"
    >
      {!own && <div class="bubble__sender">{message.sender}</div>}
      {message.replyTo && (
        <div class="bubble__quote" data-testid="message-quote">
          <div class="bubble__quote-author">{message.replyTo.author}</div>
          <div class="bubble__quote-text">{message.replyTo.text}</div>
        </div>
      )}
      {message.attachments.length > 0 && <AttachmentsBlock attachments={message.attachments} />}
      {message.text !== "" && <FormattedText text={message.text} />}
      {message.text !== "" &&
        findExternalVideos(message.text).map((video) => (
          <VideoCard key={video.embedUrl} video={video} />
        ))}
      <Footer message={message} />
      {message.reactions.length > 0 && <ReactionChips message={message} />}
    </div>
  );
}

function Footer({ message }: { message: MessageView }) {
  return (
    <div class="bubble__footer">
      {message.viewsCount > 0 && (
        <button
          type="button"
          class="bubble__views"
          title="Кто посмотрел"
          data-testid="message-views"
          onClick={(event) => {
            event.stopPropagation();
            void openMessageDetails(message.id);
          }}
        >
          <Eye size={12} />
          {message.viewsCount}
        </button>
      )}
      <span data-testid="message-time">{message.time}</span>
      {message.out && (
        <CheckCheck
          size={14}
          class={message.read ? "bubble__tick bubble__tick--read" : "bubble__tick"}
        />
      )}
    </div>
  );
}

function ReactionChips({ message }: { message: MessageView }) {
  return (
    <div class="bubble__reactions">
      {message.reactions.map((r) => (
        <button
          type="button"
          key={r.emoji}
          class={r.mine ? "chip chip--mine" : "chip"}
          data-testid="reaction-chip"
          onClick={() => reactToMessage(message.id, r.emoji)}
        >
          {r.emoji} {r.count}
        </button>
      ))}
    </div>
  );
}
