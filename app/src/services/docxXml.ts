// Pieces shared by the DOCX writers: unit conversions from points, the text
// escaping every XML text goes through, the namespaces of the vocabulary, the
// package's content types and relationships, and the markup of an inline
// picture.

/** Twips (twentieths of a point), halves rounded up. */
export function twips(points: number): number {
  return roundHalfUp(points * 20);
}

/** Half-points of a font size, at least 2. */
export function halfPoints(points: number): number {
  return Math.max(2, roundHalfUp(points * 2));
}

/** English Metric Units of a picture extent (12700 per point). */
export function emu(points: number): number {
  return roundHalfUp(points * 12700);
}

// Math.round rounds halves towards positive infinity; adding 0 turns -0 into 0
// so that no "-0" reaches the XML.
function roundHalfUp(value: number): number {
  return Math.round(value) + 0;
}

// Characters XML 1.0 does not allow (TAB, LF and CR stay), and surrogates
// that are not part of a pair.
const INVALID_XML_CHARS = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]/g;
const LONE_SURROGATES = /[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;
const XML_ENTITIES: Record<string, string> = {
  '<': '&lt;',
  '>': '&gt;',
  '&': '&amp;',
  "'": '&apos;',
  '"': '&quot;',
};

/** The text without the characters XML 1.0 cannot hold (controls other
 *  than TAB, LF and CR, U+FFFE, U+FFFF and unpaired surrogates). */
export function removeXmlInvalidCharacters(text: string): string {
  return text.replace(INVALID_XML_CHARS, '').replace(LONE_SURROGATES, '');
}

/** A text made safe for XML content and attribute values: characters XML
 *  cannot hold are removed, markup characters become entities. */
export function escapeXmlText(text: string): string {
  return removeXmlInvalidCharacters(text).replace(/[<>&'"]/g, (c) => XML_ENTITIES[c]);
}

export const XML_DECLARATION = '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n';

export const NS = {
  w: 'http://schemas.openxmlformats.org/wordprocessingml/2006/main',
  r: 'http://schemas.openxmlformats.org/officeDocument/2006/relationships',
  wp: 'http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing',
  a: 'http://schemas.openxmlformats.org/drawingml/2006/main',
  pic: 'http://schemas.openxmlformats.org/drawingml/2006/picture',
  contentTypes: 'http://schemas.openxmlformats.org/package/2006/content-types',
  packageRelationships: 'http://schemas.openxmlformats.org/package/2006/relationships',
} as const;

/** Relationship types: the officeDocument relationships namespace and the kind. */
export const RELATIONSHIP_TYPE = {
  officeDocument: `${NS.r}/officeDocument`,
  styles: `${NS.r}/styles`,
  header: `${NS.r}/header`,
  footer: `${NS.r}/footer`,
  image: `${NS.r}/image`,
} as const;

export const DOCX_MEDIA_TYPE = 'application/vnd.openxmlformats-officedocument.wordprocessingml.document';

export const CONTENT_TYPE = {
  relationships: 'application/vnd.openxmlformats-package.relationships+xml',
  xml: 'application/xml',
  jpeg: 'image/jpeg',
  png: 'image/png',
  document: 'application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml',
  styles: 'application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml',
  header: 'application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml',
  footer: 'application/vnd.openxmlformats-officedocument.wordprocessingml.footer+xml',
} as const;

/** The start tag of a main document part declaring the five prefixes of text and pictures. */
export const DOCUMENT_START_TAG = `<w:document xmlns:w="${NS.w}" xmlns:r="${NS.r}" xmlns:wp="${NS.wp}" xmlns:a="${NS.a}" xmlns:pic="${NS.pic}">`;

/** One relationship of a part: its id, its type and the target part's path, relative to the part. */
export interface PartRelationship {
  readonly id: string;
  readonly type: string;
  readonly target: string;
}

/** A relationships part holding the relationships in order. */
export function relationshipsXml(relationships: readonly PartRelationship[]): string {
  return (
    XML_DECLARATION +
    `<Relationships xmlns="${NS.packageRelationships}">` +
    relationships.map(({ id, type, target }) => `<Relationship Id="${id}" Type="${type}" Target="${target}"/>`).join('') +
    '</Relationships>'
  );
}

/** The package relationship naming word/document.xml as the main part. */
export function packageRelationshipsXml(): string {
  return relationshipsXml([{ id: 'rId1', type: RELATIONSHIP_TYPE.officeDocument, target: 'word/document.xml' }]);
}

/** A file extension or a part name with its content type. */
export type ContentTypeEntry = readonly [name: string, contentType: string];

/**
 * The package's [Content_Types].xml: the types of relationship and XML parts,
 * then those of the given extensions (pictures), then the main document's and
 * those of the given parts, each list in its order.
 */
export function contentTypesXml(extensions: readonly ContentTypeEntry[], parts: readonly ContentTypeEntry[] = []): string {
  const defaults: ContentTypeEntry[] = [['rels', CONTENT_TYPE.relationships], ['xml', CONTENT_TYPE.xml], ...extensions];
  const overrides: ContentTypeEntry[] = [['/word/document.xml', CONTENT_TYPE.document], ...parts];
  return (
    XML_DECLARATION +
    `<Types xmlns="${NS.contentTypes}">` +
    defaults.map(([extension, type]) => `<Default Extension="${extension}" ContentType="${type}"/>`).join('') +
    overrides.map(([part, type]) => `<Override PartName="${part}" ContentType="${type}"/>`).join('') +
    '</Types>'
  );
}

export interface InlinePicture {
  /** Extent in EMU. */
  cx: number;
  cy: number;
  /** Drawing object id, unique in the document. */
  id: number;
  /** Name shown for the picture (escaped here). */
  name: string;
  /** Relationship id of the picture part. */
  relationshipId: string;
}

/** A run holding one inline picture, stretched to its extent. */
export function inlinePictureRunXml({ cx, cy, id, name, relationshipId }: InlinePicture): string {
  const safeName = escapeXmlText(name);
  const safeRel = escapeXmlText(relationshipId);
  return (
    '<w:r><w:drawing><wp:inline distT="0" distB="0" distL="0" distR="0">' +
    `<wp:extent cx="${cx}" cy="${cy}"/>` +
    '<wp:effectExtent l="0" t="0" r="0" b="0"/>' +
    `<wp:docPr id="${id}" name="${safeName}"/>` +
    `<wp:cNvGraphicFramePr><a:graphicFrameLocks xmlns:a="${NS.a}" noChangeAspect="1"/></wp:cNvGraphicFramePr>` +
    `<a:graphic xmlns:a="${NS.a}"><a:graphicData uri="${NS.pic}">` +
    `<pic:pic xmlns:pic="${NS.pic}">` +
    `<pic:nvPicPr><pic:cNvPr id="${id}" name="${safeName}"/><pic:cNvPicPr/></pic:nvPicPr>` +
    `<pic:blipFill><a:blip r:embed="${safeRel}"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill>` +
    `<pic:spPr><a:xfrm><a:off x="0" y="0"/><a:ext cx="${cx}" cy="${cy}"/></a:xfrm><a:prstGeom prst="rect"><a:avLst/></a:prstGeom></pic:spPr>` +
    '</pic:pic></a:graphicData></a:graphic></wp:inline></w:drawing></w:r>'
  );
}
