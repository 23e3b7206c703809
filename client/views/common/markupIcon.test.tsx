import { afterEach, describe, expect, it } from "vitest";
import { cleanup, render } from "@testing-library/preact";
import * as lucide from "lucide-preact";
import type { LucideIcon, LucideProps } from "lucide-preact";
import * as icons from "./icons";
import { markupIcon } from "./markupIcon";

afterEach(cleanup);

/** An element as a comparable tree: its tag, its attributes by name, its children. */
interface Shape {
  tag: string;
  attributes: Record<string, string>;
  children: Shape[];
}

function shapeOf(element: Element): Shape {
  const attributes: Record<string, string> = {};
  for (const attribute of Array.from(element.attributes))
    attributes[attribute.name] = attribute.value;
  return {
    tag: element.tagName.toLowerCase(),
    attributes,
    children: Array.from(element.children).map(shapeOf),
  };
}

function drawn(Icon: LucideIcon, props: LucideProps): Shape {
  const { container } = render(<Icon {...props} />);
  const svg = container.querySelector("svg");
  if (!svg) throw new Error("no svg drawn");
  return shapeOf(svg);
}

const PROPS: [string, LucideProps][] = [
  ["no props", {}],
  ["a size", { size: 15 }],
  [
    "a class and a test id",
    { size: 13, class: "bubble__tick", "data-testid": "sending" } as LucideProps,
  ],
  ["hidden on purpose", { size: 12, class: "chevron", "aria-hidden": "true" }],
  ["filled", { size: 22, fill: "currentColor" }],
  ["a name for assistive technology", { "aria-label": "Поиск" }],
];

describe("markupIcon", () => {
  const names = Object.keys(icons) as (keyof typeof icons)[];

  it.each(names)("draws %s as lucide does, whatever the props", (name) => {
    const original = lucide[name] as LucideIcon;
    for (const [, props] of PROPS) {
      expect(drawn(icons[name], props)).toEqual(drawn(original, props));
      cleanup();
    }
  });

  it("leaves a component whose shapes it cannot read as it is", () => {
    const plain: LucideIcon = () => <svg />;
    expect(markupIcon(plain)).toBe(plain);
  });
});
