import { Menu, SquarePen } from "lucide-preact";
import { mainMenuOpen, openContactSearch } from "../../data/state";
import { IconButton } from "../common/IconButton";
import { MainMenu } from "./MainMenu";

export function SidebarHead() {
  const toggleMenu = (event: MouseEvent) => {
    // The menu button's own click must not reach the layout, which would close the menu again.
    event.stopPropagation();
    mainMenuOpen.value = !mainMenuOpen.value;
  };
  return (
    <header class="sidebar-head">
      <IconButton icon={Menu} title="Меню" onClick={toggleMenu} testId="main-menu-button" />
      <img
        class="sidebar-head__mark"
        src="/velk_mark_light.png"
        alt="VELK"
        width={24}
        height={24}
      />
      <h1 class="sidebar-head__title">Общение</h1>
      <span class="sidebar-head__spacer" />
      <IconButton
        icon={SquarePen}
        iconSize={18}
        title="Найти собеседника по телефону или @нику"
        onClick={openContactSearch}
        testId="find-contact-button"
      />
      {mainMenuOpen.value && <MainMenu />}
    </header>
  );
}
