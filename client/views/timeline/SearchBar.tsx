/** The in-conversation search field; shown while the header's search is open. */
import { Search, X } from "lucide-preact";
import { useEffect, useRef } from "preact/hooks";
import { chatSearchQuery } from "../../data/state";

export function SearchBar() {
  const input = useRef<HTMLInputElement>(null);
  useEffect(() => input.current?.focus(), []);
  return (
    <div class="chat-search" data-testid="chat-search">
      <Search size={14} class="chat-search__icon" />
      <input
        ref={input}
        class="chat-search__input"
        placeholder="Поиск по сообщениям в этом чате..."
        value={chatSearchQuery.value}
        data-testid="chat-search-input"
        onInput={(event) => (chatSearchQuery.value = event.currentTarget.value)}
      />
      {chatSearchQuery.value !== "" && (
        <button
          type="button"
          class="chat-search__clear"
          aria-label="Очистить"
          data-testid="chat-search-clear"
          onClick={() => (chatSearchQuery.value = "")}
        >
          <X size={13} />
        </button>
      )}
    </div>
  );
}
