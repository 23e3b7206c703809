/**
 * The bottom strip of the main column: error line, edit and reply banners, and the input
 * row with attach, text field, emoji, send and voice buttons; the emoji picker and the
 * slash-command list float above it.
 */
import { Mic, Paperclip, Send, Smile } from "lucide-preact";
import type { ComponentChildren } from "preact";
import { useLayoutEffect, useRef } from "preact/hooks";
import {
  composerError,
  composerText,
  emojiPickerOpen,
  quickTemplates,
  uploading,
  voiceRecording,
} from "../../data/state";
import { canChooseFiles } from "../../data/host";
import { remoteTarget } from "../../data/signedIn";
import { ComposerBanners } from "./ComposerBanners";
import { UploadProgress } from "./UploadProgress";
import { EmojiPicker } from "./EmojiPicker";
import { P2P_FILE_TEXT, VOICE_TEXT } from "./fixedTexts";
import { matchingTemplates } from "./slashTemplates";
import { SlashList } from "./SlashList";
import { submitComposer } from "../../data/submitComposer";
import { chooseAndSend, uploadAndSend } from "../../data/uploadAndSend";
import "./composer.css";

const MAX_FIELD_HEIGHT = 120;

export function Composer() {
  const templates = matchingTemplates(composerText.value, quickTemplates.value);
  return (
    <footer class="composer" data-testid="composer">
      {composerError.value && (
        <div class="composer__error" data-testid="composer-error">
          {composerError.value}
        </div>
      )}
      <ComposerBanners />
      <UploadProgress />
      <InputRow />
      {emojiPickerOpen.value && <EmojiPicker />}
      {templates && <SlashList templates={templates} />}
    </footer>
  );
}

function InputRow() {
  const picker = useRef<HTMLInputElement>(null);
  const hasText = composerText.value.trim() !== "";
  const attach = () => {
    if (!remoteTarget()) submitComposer(P2P_FILE_TEXT);
    else if (canChooseFiles()) void chooseAndSend();
    else picker.current?.click();
  };
  const filesChosen = async () => {
    const input = picker.current;
    if (!input) return;
    const files = Array.from(input.files ?? []);
    try {
      await uploadAndSend(files);
    } finally {
      // Lets the same file be chosen again.
      input.value = "";
    }
  };
  const voice = () => {
    if (voiceRecording.value) {
      voiceRecording.value = false;
      submitComposer(VOICE_TEXT);
    } else {
      voiceRecording.value = true;
    }
  };
  return (
    <div class="composer__row">
      <input
        ref={picker}
        type="file"
        multiple
        hidden
        data-testid="composer-file-input"
        onChange={() => void filesChosen()}
      />
      <RoundButton
        title={uploading.value ? "Загрузка файла..." : "Прикрепить файл / фото / видео"}
        testId="composer-attach"
        disabled={uploading.value}
        onClick={attach}
      >
        <Paperclip size={19} />
      </RoundButton>
      <TextField />
      <RoundButton
        title="Эмодзи"
        testId="composer-emoji"
        onClick={() => (emojiPickerOpen.value = !emojiPickerOpen.value)}
      >
        <Smile size={19} />
      </RoundButton>
      {hasText ? (
        <button
          type="button"
          class="composer__send"
          title="Отправить"
          aria-label="Отправить"
          data-testid="composer-send"
          onClick={() => submitComposer()}
        >
          <Send size={17} />
        </button>
      ) : (
        <RoundButton
          title="Голосовое сообщение"
          testId="composer-voice"
          class={voiceRecording.value ? "composer__voice--recording" : ""}
          onClick={voice}
        >
          <Mic size={19} />
        </RoundButton>
      )}
    </div>
  );
}

function TextField() {
  const field = useRef<HTMLTextAreaElement>(null);
  useLayoutEffect(() => {
    const element = field.current;
    if (!element) return;
    element.style.height = "auto";
    element.style.height = `${Math.min(element.scrollHeight, MAX_FIELD_HEIGHT)}px`;
  }, [composerText.value]);
  return (
    <textarea
      ref={field}
      class="composer__field"
      rows={1}
      placeholder={voiceRecording.value ? "Запись голосового..." : "Написать сообщение..."}
      value={composerText.value}
      data-testid="composer-input"
      onInput={(event) => (composerText.value = event.currentTarget.value)}
      onKeyDown={(event) => {
        if (event.key !== "Enter" || event.shiftKey || event.isComposing) return;
        event.preventDefault();
        submitComposer();
      }}
    />
  );
}

function RoundButton(props: {
  title: string;
  testId: string;
  onClick: () => void;
  disabled?: boolean;
  class?: string;
  children: ComponentChildren;
}) {
  return (
    <button
      type="button"
      class={`composer__button ${props.class ?? ""}`}
      title={props.title}
      aria-label={props.title}
      data-testid={props.testId}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      {props.children}
    </button>
  );
}
