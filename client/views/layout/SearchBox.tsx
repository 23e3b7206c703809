import { Search } from "lucide-preact";
import { sidebarQuery } from "../../data/state";

export function SearchBox() {
  return (
    <label class="sidebar-search">
      <Search size={15} class="sidebar-search__icon" aria-hidden="true" />
      <input
        type="search"
        class="sidebar-search__input"
        placeholder="Поиск"
        aria-label="Поиск"
        value={sidebarQuery.value}
        onInput={(event) => (sidebarQuery.value = event.currentTarget.value)}
        data-testid="sidebar-search"
      />
    </label>
  );
}
