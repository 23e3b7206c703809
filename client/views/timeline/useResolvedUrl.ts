import { useEffect, useState } from "preact/hooks";
import { afterNextFrame } from "../../data/afterNextFrame";
import { resolveMediaUrl } from "../../data/media";

/**
 * The address to load a service media path from, or null until it is known. An answer that
 * arrives after the view has gone, or after it was given another path, is dropped; a path
 * that never resolves stays null. `afterFrame`: the address is handed over only once the next frame
 * has been drawn, for an element that is costly to make, so that it never holds back a frame.
 */
export function useResolvedUrl(address: string, afterFrame = false): string | null {
  const [resolved, setResolved] = useState<{ address: string; url: string } | null>(null);
  useEffect(() => {
    let current = true;
    resolveMediaUrl(address).then(
      (url) => {
        const handOver = () => current && setResolved({ address, url });
        if (afterFrame) afterNextFrame(handOver);
        else handOver();
      },
      () => undefined,
    );
    return () => {
      current = false;
    };
  }, [address]);
  return resolved?.address === address ? resolved.url : null;
}

/** Resolves several attachments at once, keeping each address under the attachment's id. */
export function useResolvedUrls(
  items: readonly { id: string; url: string }[],
): Map<string, string> {
  const key = JSON.stringify(items.map((i) => [i.id, i.url]));
  const [resolved, setResolved] = useState<{ key: string; urls: Map<string, string> }>({
    key,
    urls: new Map(),
  });
  useEffect(() => {
    let current = true;
    setResolved({ key, urls: new Map() });
    for (const item of items) {
      resolveMediaUrl(item.url).then(
        (url) =>
          current &&
          setResolved((previous) =>
            previous.key === key
              ? { key, urls: new Map(previous.urls).set(item.id, url) }
              : previous,
          ),
        () => undefined,
      );
    }
    return () => {
      current = false;
    };
  }, [key]);
  return resolved.key === key ? resolved.urls : new Map();
}
