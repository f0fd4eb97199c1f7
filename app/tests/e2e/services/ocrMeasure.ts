// How far recognised text is from the text that was pictured.

/** Lines of words, each run of white space one space, empty lines dropped. */
function canonical(text: string): string {
  return text
    .normalize('NFC')
    .split('\n')
    .map((line) => line.trim().replace(/\s+/g, ' '))
    .filter((line) => line !== '')
    .join('\n');
}

/** Edit distance (insertions, deletions, substitutions) between code point sequences. */
function editDistance(a: string[], b: string[]): number {
  let previous = Array.from({ length: b.length + 1 }, (_, j) => j);
  for (let i = 1; i <= a.length; i++) {
    const row = [i];
    for (let j = 1; j <= b.length; j++) {
      row[j] = Math.min(previous[j] + 1, row[j - 1] + 1, previous[j - 1] + (a[i - 1] === b[j - 1] ? 0 : 1));
    }
    previous = row;
  }
  return previous[b.length];
}

/**
 * Character error rate: the edit distance between the recognised and the
 * reference text, in Unicode code points after NFC and white-space
 * normalisation, divided by the reference's length.
 */
export function characterErrorRate(recognised: string, reference: string): number {
  const ref = [...canonical(reference)];
  return editDistance([...canonical(recognised)], ref) / ref.length;
}
