/**
 * The middle of the main column: search bar, topics bar, pinned bar and the message list,
 * plus the layers the timeline opens (message menu, views-and-reactions dialog, lightbox,
 * video player).
 */
import { activeConversation, chatSearchOpen } from "../../data/state";
import { Lightbox } from "./Lightbox";
import { MessageDetailsDialog } from "./MessageDetailsDialog";
import { MessageList } from "./MessageList";
import { MessageMenu } from "./MessageMenu";
import { PinnedBar } from "./PinnedBar";
import { SearchBar } from "./SearchBar";
import { showsTopicsBar, TopicsBar } from "./TopicsBar";
import { VideoPlayerDialog } from "./VideoPlayerDialog";
import "./timeline.css";

export function Timeline() {
  const pinnedText = activeConversation.value.pinnedText;
  return (
    <section class="timeline" data-testid="timeline">
      {chatSearchOpen.value && <SearchBar />}
      {showsTopicsBar() && <TopicsBar />}
      {pinnedText && <PinnedBar text={pinnedText} />}
      <MessageList />
      <MessageMenu />
      <MessageDetailsDialog />
      <VideoPlayerDialog />
      <Lightbox />
    </section>
  );
}
