import { useEffect, useRef } from "preact/hooks";

/** A ref whose element takes the focus once, when it first shows. */
export function useAutoFocus<T extends HTMLElement>() {
  const ref = useRef<T>(null);
  useEffect(() => ref.current?.focus(), []);
  return ref;
}
