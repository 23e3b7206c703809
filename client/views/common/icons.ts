/** The icons the views draw: lucide's, each made a one-element icon (see markupIcon). */
import {
  Bell as LucideBell,
  BellOff as LucideBellOff,
  Bookmark as LucideBookmark,
  CheckCheck as LucideCheckCheck,
  ChevronDown as LucideChevronDown,
  CircleAlert as LucideCircleAlert,
  Clock as LucideClock,
  Compass as LucideCompass,
  Copy as LucideCopy,
  Eye as LucideEye,
  EyeOff as LucideEyeOff,
  FileText as LucideFileText,
  Forward as LucideForward,
  Laptop as LucideLaptop,
  Link as LucideLink,
  ListChecks as LucideListChecks,
  LogOut as LucideLogOut,
  Menu as LucideMenu,
  Mic as LucideMic,
  Moon as LucideMoon,
  PanelRight as LucidePanelRight,
  Paperclip as LucidePaperclip,
  Pencil as LucidePencil,
  Phone as LucidePhone,
  Pin as LucidePin,
  Play as LucidePlay,
  Plus as LucidePlus,
  RefreshCw as LucideRefreshCw,
  Reply as LucideReply,
  RotateCw as LucideRotateCw,
  Search as LucideSearch,
  Send as LucideSend,
  Shield as LucideShield,
  Smile as LucideSmile,
  SquarePen as LucideSquarePen,
  Sun as LucideSun,
  Trash2 as LucideTrash2,
  User as LucideUser,
  Users as LucideUsers,
  X as LucideX,
} from "lucide-preact";
import { markupIcon } from "./markupIcon";

export const Bell = markupIcon(LucideBell);
export const BellOff = markupIcon(LucideBellOff);
export const Bookmark = markupIcon(LucideBookmark);
export const CheckCheck = markupIcon(LucideCheckCheck);
export const ChevronDown = markupIcon(LucideChevronDown);
export const CircleAlert = markupIcon(LucideCircleAlert);
export const Clock = markupIcon(LucideClock);
export const Compass = markupIcon(LucideCompass);
export const Copy = markupIcon(LucideCopy);
export const Eye = markupIcon(LucideEye);
export const EyeOff = markupIcon(LucideEyeOff);
export const FileText = markupIcon(LucideFileText);
export const Forward = markupIcon(LucideForward);
export const Laptop = markupIcon(LucideLaptop);
export const Link = markupIcon(LucideLink);
export const ListChecks = markupIcon(LucideListChecks);
export const LogOut = markupIcon(LucideLogOut);
export const Menu = markupIcon(LucideMenu);
export const Mic = markupIcon(LucideMic);
export const Moon = markupIcon(LucideMoon);
export const PanelRight = markupIcon(LucidePanelRight);
export const Paperclip = markupIcon(LucidePaperclip);
export const Pencil = markupIcon(LucidePencil);
export const Phone = markupIcon(LucidePhone);
export const Pin = markupIcon(LucidePin);
export const Play = markupIcon(LucidePlay);
export const Plus = markupIcon(LucidePlus);
export const RefreshCw = markupIcon(LucideRefreshCw);
export const Reply = markupIcon(LucideReply);
export const RotateCw = markupIcon(LucideRotateCw);
export const Search = markupIcon(LucideSearch);
export const Send = markupIcon(LucideSend);
export const Shield = markupIcon(LucideShield);
export const Smile = markupIcon(LucideSmile);
export const SquarePen = markupIcon(LucideSquarePen);
export const Sun = markupIcon(LucideSun);
export const Trash2 = markupIcon(LucideTrash2);
export const User = markupIcon(LucideUser);
export const Users = markupIcon(LucideUsers);
export const X = markupIcon(LucideX);
