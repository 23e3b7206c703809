// The central state of the window, one module per concern under store/; each holds one named
// signal per item with its initial value. Views read `.value`; the actions in this folder write them.
export * from "./store/session";
export * from "./store/conversations";
export * from "./store/timeline";
export * from "./store/composer";
export * from "./store/dialogs";
export * from "./store/localPreferences";
