/**
 * A conversation's round avatar: its initials in white on its colour, or its
 * picture once the picture's address has been resolved through the media
 * proxy. Props: `conversation` (title, initials, color, avatarUrl, online),
 * `size` (diameter, 46 unless given), `initialsSize` (16 unless given),
 * `showOnline` (draw the online dot when the conversation is online),
 * `testId`. The dot's ring takes `--avatar-ring` (the sidebar colour unless
 * the surrounding view sets it).
 */
import { useEffect, useState } from "preact/hooks";
import { resolveMediaUrl } from "../../data/media";
import type { ConversationView } from "../../data/viewModels";
import "./common.css";

type AvatarSubject = Pick<
  ConversationView,
  "title" | "initials" | "color" | "avatarUrl" | "online"
>;

interface AvatarProps {
  conversation: AvatarSubject;
  size?: number;
  initialsSize?: number;
  showOnline?: boolean;
  testId?: string;
}

export function Avatar(props: AvatarProps) {
  const { conversation } = props;
  const size = props.size ?? 46;
  const [imageUrl, setImageUrl] = useResolvedImage(conversation.avatarUrl);
  const style = {
    width: `${size}px`,
    height: `${size}px`,
    background: conversation.color,
    fontSize: `${props.initialsSize ?? 16}px`,
  };
  return (
    <div class="avatar" style={style} data-testid={props.testId}>
      {imageUrl ? (
        <img
          class="avatar__image"
          src={imageUrl}
          alt={conversation.title}
          onError={() => setImageUrl(null)}
        />
      ) : (
        <span aria-hidden="true">{conversation.initials}</span>
      )}
      {props.showOnline && conversation.online && (
        <span class="avatar__dot" data-testid="online-dot" />
      )}
    </div>
  );
}

/**
 * The resolved address of `avatarUrl`, or null while it is unknown or failed.
 * A result that arrives after the address changed or the view went is dropped.
 */
function useResolvedImage(avatarUrl: string | null) {
  const [imageUrl, setImageUrl] = useState<string | null>(null);
  useEffect(() => {
    setImageUrl(null);
    if (!avatarUrl) return;
    let current = true;
    resolveMediaUrl(avatarUrl).then(
      (resolved) => current && setImageUrl(resolved),
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [avatarUrl]);
  return [imageUrl, setImageUrl] as const;
}
