// Chooses the window's screen: the main layout while a session exists or the guest preview
// is on, else the sign-in screen. Nothing shows until the stored session has been read.
import { guestPreview, session, sessionRestored } from "../data/state";
import { MainLayout } from "./layout/MainLayout";
import { SignInScreen } from "./signin/SignInScreen";

export function App() {
  if (!sessionRestored.value) return null;
  return session.value || guestPreview.value ? <MainLayout /> : <SignInScreen />;
}
