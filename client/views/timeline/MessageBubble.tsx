/**
 * One message as a bubble: sender, reply quote, attachments, formatted text, outside video
 * cards, footer with views, time and ticks, and the reaction chips.
 * Props: `message` (message view).
 */
import { CheckCheck, CircleAlert, Clock, Eye } from "lucide-preact";
import type { MessageView } from "../../data/viewModels";
import { AttachmentsBlock } from "./AttachmentsBlock";
import { findExternalVideos } from "./findExternalVideos";
import { FormattedText } from "./FormattedText";
import { openMessageDetails, reactToMessage } from "../../data/messageActions";
import { UnsentBar } from "./UnsentBar";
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
      {message.delivery === "failed" && <UnsentBar message={message} />}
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
      {message.out && <DeliveryMark message={message} />}
    </div>
  );
}

/** The double tick of a stored message; a clock while on its way; a warning when it failed. */
function DeliveryMark({ message }: { message: MessageView }) {
  if (message.delivery === "sending")
    return <Clock size={13} class="bubble__tick" data-testid="message-sending" />;
  if (message.delivery === "failed")
    return <CircleAlert size={13} class="bubble__tick bubble__tick--failed" />;
  return (
    <CheckCheck
      size={14}
      class={message.read ? "bubble__tick bubble__tick--read" : "bubble__tick"}
    />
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
