/** The floating grid of emoji; a choice is appended to the end of the text. */
import { composerText } from "../../data/state";
import { EMOJI_CHOICES } from "./emojiChoices";

export function EmojiPicker() {
  return (
    <div class="emoji-picker" data-testid="emoji-picker">
      {EMOJI_CHOICES.map((emoji) => (
        <button
          type="button"
          key={emoji}
          class="emoji-picker__button"
          data-testid="emoji-choice"
          onClick={() => (composerText.value += emoji)}
        >
          {emoji}
        </button>
      ))}
    </div>
  );
}
