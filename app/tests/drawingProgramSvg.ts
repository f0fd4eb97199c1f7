// An SVG 1.1 file as a drawing program exports it: eight flat entities in
// its document type naming the program's namespaces, used in attributes, a
// switch that draws the picture when the program's own extension is not
// understood, and the program's private data in a CDATA section.
const NAMESPACES: readonly [string, string][] = [
  ['ns_extend', 'http://ns.adobe.com/Extensibility/1.0/'],
  ['ns_ai', 'http://ns.adobe.com/AdobeIllustrator/10.0/'],
  ['ns_graphs', 'http://ns.adobe.com/Graphs/1.0/'],
  ['ns_vars', 'http://ns.adobe.com/Variables/1.0/'],
  ['ns_imrep', 'http://ns.adobe.com/ImageReplacement/1.0/'],
  ['ns_sfw', 'http://ns.adobe.com/SaveForWeb/1.0/'],
  ['ns_custom', 'http://ns.adobe.com/GenericCustomNamespace/1.0/'],
  ['ns_adobe_xpath', 'http://ns.adobe.com/XPath/1.0/'],
];

/** The export of a 120 × 160 picture filled with `fill`. */
export function drawingProgramSvg(fill = '#C03020'): string {
  const entities = NAMESPACES.map(([name, uri]) => `\t<!ENTITY ${name} "${uri}">`).join('\n');
  return `<?xml version="1.0" encoding="utf-8"?>
<!-- Generator: drawing program, SVG Export Plug-In . SVG Version: 6.00 Build 0)  -->
<!DOCTYPE svg PUBLIC "-//W3C//DTD SVG 1.1//EN" "http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd" [
${entities}
]>
<svg version="1.1" id="Layer_1" xmlns:x="&ns_extend;" xmlns:i="&ns_ai;" xmlns:graph="&ns_graphs;"
\t xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" x="0px" y="0px" width="120px" height="160px"
\t viewBox="0 0 120 160" enable-background="new 0 0 120 160" xml:space="preserve">
<switch>
\t<foreignObject requiredExtensions="&ns_ai;" x="0" y="0" width="1" height="1">
\t\t<i:pgfRef  xlink:href="#program_pgf">
\t\t</i:pgfRef>
\t</foreignObject>
\t<g i:extraneous="self">
\t\t<rect fill="${fill}" width="120" height="160"/>
\t</g>
</switch>
<i:pgf  id="program_pgf">
\t<![CDATA[
\teJzsvWmTHMeRIPi9zPo/5HyQ GHoX0B0R
\t]]>
</i:pgf>
</svg>
`;
}
