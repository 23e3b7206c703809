// Finding other users by name for the find-contact dialog.
import { searchUsers } from "./api";
import { signedInToken } from "./signedIn";
import { contactSearchResults } from "./state";

export async function searchContacts(query: string): Promise<void> {
  const token = signedInToken();
  const trimmed = query.trim();
  if (!token || !trimmed) return;
  try {
    contactSearchResults.value = await searchUsers(token, trimmed);
  } catch {
    // The host could not be reached: the previous results stay.
  }
}
