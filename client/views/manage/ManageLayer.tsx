/** Menus and dialogs for conversations, folders, groups, devices and forwarding, and the summary. */
import {
  catalogueDialogOpen,
  contactSearchDialogOpen,
  createGroupDialogOpen,
  createTopicDialogOpen,
  devicesDialogOpen,
  newFolderDialogOpen,
} from "../../data/state";
import { CreateTopicDialog } from "../info/CreateTopicDialog";
import { SummaryDialog } from "../insights/SummaryDialog";
import { CatalogueDialog } from "./CatalogueDialog";
import { signedInToken } from "../../data/signedIn";
import { ConversationMenu } from "./ConversationMenu";
import { CreateGroupDialog } from "./CreateGroupDialog";
import { DevicesDialog } from "./DevicesDialog";
import { FindContactDialog } from "./FindContactDialog";
import { FolderMenu } from "./FolderMenu";
import { ForwardDialog } from "./ForwardDialog";
import { NewFolderDialog } from "./NewFolderDialog";
import { RenameFolderDialog } from "./RenameFolderDialog";
import "./manage.css";

export function ManageLayer() {
  const signedIn = signedInToken() !== null;
  return (
    <>
      {signedIn && <ConversationMenu />}
      {signedIn && <FolderMenu />}
      {signedIn && newFolderDialogOpen.value && <NewFolderDialog />}
      {signedIn && <RenameFolderDialog />}
      {signedIn && createGroupDialogOpen.value && <CreateGroupDialog />}
      {signedIn && catalogueDialogOpen.value && <CatalogueDialog />}
      {signedIn && contactSearchDialogOpen.value && <FindContactDialog />}
      {devicesDialogOpen.value && <DevicesDialog />}
      {signedIn && <ForwardDialog />}
      {signedIn && createTopicDialogOpen.value && <CreateTopicDialog />}
      <SummaryDialog />
    </>
  );
}
