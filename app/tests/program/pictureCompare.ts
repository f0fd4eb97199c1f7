// Comparing pictures made in the page: a JPEG read back into pixels, and how
// far two such pictures are apart.

/** The JPEG decoded by the web view, as pixels. */
export async function jpegPixels(jpeg: Uint8Array): Promise<ImageData> {
  const bitmap = await createImageBitmap(new Blob([jpeg as Uint8Array<ArrayBuffer>], { type: 'image/jpeg' }));
  const canvas = document.createElement('canvas');
  canvas.width = bitmap.width;
  canvas.height = bitmap.height;
  const context = canvas.getContext('2d', { willReadFrequently: true })!;
  context.drawImage(bitmap, 0, 0);
  bitmap.close();
  return context.getImageData(0, 0, canvas.width, canvas.height);
}

/** Mean difference per colour channel (0 to 255), and the share of pixels
 *  off by more than 48 in a channel; `b` is read `shift` pixels to the right. */
export function pictureDifference(a: ImageData, b: ImageData, shift = 0): { mean: number; far: number } {
  let sum = 0;
  let far = 0;
  let count = 0;
  for (let y = 0; y < a.height; y++) {
    for (let x = 0; x + shift < a.width; x++) {
      const i = (y * a.width + x) * 4;
      const j = i + shift * 4;
      const d = [0, 1, 2].map((c) => Math.abs(a.data[i + c] - b.data[j + c]));
      sum += d[0] + d[1] + d[2];
      if (Math.max(...d) > 48) far++;
      count++;
    }
  }
  return { mean: sum / (count * 3), far: far / count };
}
