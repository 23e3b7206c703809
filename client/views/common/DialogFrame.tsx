/**
 * The frame every dialog lies in: a blurred, dimmed backdrop over the whole
 * window with the dialog centred on it. A click on the backdrop or on the
 * close button calls `onClose`; clicks inside the dialog stay inside. No key
 * closes it.
 * Props: `title` (head text, also the dialog's accessible name), `onClose`,
 * `testId` (on the dialog box; the backdrop gets `${testId}-backdrop` and the
 * close button `${testId}-close`), `scroll` ("80" or "78": the box scrolls
 * inside that share of the window height), `headStart` (shown before the
 * title, e.g. a logo), `class` (extra classes on the box), `children`.
 */
import type { ComponentChildren, JSX } from "preact";
import { useEffect, useId, useRef } from "preact/hooks";
import { X } from "lucide-preact";
import { IconButton } from "./IconButton";
import "./common.css";

interface DialogFrameProps {
  title: string;
  onClose: () => void;
  testId?: string;
  scroll?: "80" | "78";
  headStart?: ComponentChildren;
  class?: string;
  children?: ComponentChildren;
}

export function DialogFrame(props: DialogFrameProps) {
  const titleId = useId();
  const boxRef = useRef<HTMLDivElement>(null);
  useFocusInside(boxRef);

  const stop = (event: JSX.TargetedMouseEvent<HTMLDivElement>) => event.stopPropagation();
  const closeFromBackdrop = (event: JSX.TargetedMouseEvent<HTMLDivElement>) => {
    event.stopPropagation();
    props.onClose();
  };
  const boxClasses = ["dialog", props.scroll ? `dialog--scroll-${props.scroll}` : "", props.class];

  return (
    <div
      class="dialog-backdrop"
      data-testid={props.testId ? `${props.testId}-backdrop` : undefined}
      onClick={closeFromBackdrop}
    >
      <div
        ref={boxRef}
        class={boxClasses.filter(Boolean).join(" ")}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
        tabIndex={-1}
        data-testid={props.testId}
        onClick={stop}
      >
        <div class="dialog__head">
          {props.headStart}
          <h2 id={titleId} class="dialog__title">
            {props.title}
          </h2>
          <IconButton
            icon={X}
            title="Закрыть"
            iconSize={18}
            class="dialog__close"
            testId={props.testId ? `${props.testId}-close` : undefined}
            onClick={() => props.onClose()}
          />
        </div>
        {props.children}
      </div>
    </div>
  );
}

/** Moves focus into the dialog when it opens, unless a field inside already took it. */
function useFocusInside(boxRef: { current: HTMLDivElement | null }) {
  useEffect(() => {
    const box = boxRef.current;
    if (box && !box.contains(document.activeElement)) box.focus();
  }, []);
}
