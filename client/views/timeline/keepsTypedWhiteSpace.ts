// White space that normal text flow would collapse or drop: line breaks, tabs, form feeds,
// a run of spaces, or a space at either end of the text.
const COLLAPSIBLE = /[\t\n\v\f\r]| {2}|^ | $/;

/**
 * Whether a shown message text needs its white space kept as typed. A text without any lays out
 * the same in normal flow, which the webview lays out far faster than preserved white space:
 * preserved white space was most of the layout cost of opening a long conversation.
 */
export function keepsTypedWhiteSpace(text: string): boolean {
  return COLLAPSIBLE.test(text);
}
