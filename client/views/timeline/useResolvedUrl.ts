import { useEffect, useState } from "preact/hooks";
import { resolveMediaUrl } from "../../data/media";

/**
 * The address to load a service media path from, or null until it is known. An answer that
 * arrives after the view has gone, or after it was given another path, is dropped; a path
 * that never resolves stays null.
 */
export function useResolvedUrl(address: string): string | null {
  const [resolved, setResolved] = useState<{ address: string; url: string } | null>(null);
  useEffect(() => {
    let current = true;
    resolveMediaUrl(address).then(
      (url) => current && setResolved({ address, url }),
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
