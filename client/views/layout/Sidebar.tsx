import { ConversationList } from "./ConversationList";
import { FolderStrip } from "./FolderStrip";
import { SearchBox } from "./SearchBox";
import { SidebarHead } from "./SidebarHead";

export function Sidebar() {
  return (
    <aside class="sidebar" data-testid="sidebar">
      <SidebarHead />
      <SearchBox />
      <FolderStrip />
      <ConversationList />
    </aside>
  );
}
