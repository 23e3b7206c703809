// The central state of the window, one module per concern under store/; each holds one named
// signal per item with its initial value, and the named changes that other modules make to it.
// Views read `.value`; actions call those changes, and set directly only the signals that belong
// to them alone (a dialog's own fields, the sign-in form).
export * from "./store/session";
export * from "./store/conversations";
export * from "./store/timeline";
export * from "./store/composer";
export * from "./store/dialogs";
export * from "./store/localPreferences";
